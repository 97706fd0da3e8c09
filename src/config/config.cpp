/*
 * Maps settings between the program's UTF-8 structs and Config.ini's GB18030 entries. Loaders read
 * each key through ReadProfileString, convert its encoding, descramble and trim credentials, and
 * wrap the work in OrOnException so that an exception yields the default struct. Savers build
 * optional arrays of ProfileEntry, so that one value that cannot be converted yields no entries at
 * all, and pass a lambda that builds them to SaveEntries. Credentials are trimmed, converted to
 * GB18030, then scrambled; reading reverses that order.
 */
#include "config/config.h"

#include <array>
#include <optional>
#include <utility>

#include "config/config_location.h"
#include "config/credential_scrambler.h"
#include "config/profile_file.h"
#include "config/save_entries.h"
#include "config/settings_entries.h"
#include "text/ascii_text.h"
#include "text/byte_text.h"
#include "text/encoding.h"

namespace sorvel::config {
namespace {

namespace fs = std::filesystem;

// Config.ini holds GB18030, the program UTF-8: every value changes encoding here and nowhere
// else. A title or credential of GBK characters is stored exactly as the profile API of the
// earlier versions stored it; one with characters GBK lacks takes their four-byte forms.
// nullopt when the text cannot be converted on this machine.
std::optional<std::string> StoredForm(std::string_view utf8) {
  return text::Utf8ToGb18030(utf8);
}

std::string ReadValue(const fs::path& file, std::string_view section, std::string_view key) {
  return text::Gb18030ToUtf8(ReadProfileString(file, section, key));
}

// The scrambler works on the stored bytes, so a credential's scrambled form is what it was.
std::optional<std::string> StoredCredential(std::string_view utf8) {
  // Trimming before conversion keeps white space out of the stored form; ReadCredential trims
  // again after descrambling, so values stored with spaces still read trimmed.
  std::optional<std::string> stored = StoredForm(text::TrimWhiteSpace(utf8));
  if (!stored)
    return std::nullopt;
  return ScrambleCredential(*stored);
}

std::string ReadCredential(const fs::path& file, std::string_view section, std::string_view key) {
  // The reverse of StoredCredential: descramble the stored bytes, convert them from GB18030 to
  // UTF-8, then trim.
  return text::TrimWhiteSpace(
      text::Gb18030ToUtf8(DescrambleCredential(ReadProfileString(file, section, key))));
}

}  // namespace

// Written in this order, each in a section named like its key; one replacement of the file
// gives the same text as three writes one after another.
std::optional<std::array<ProfileEntry, 3>> SettingsEntries(const Settings& settings) {
  auto title = StoredForm(settings.title);
  auto appId = StoredCredential(settings.appId);
  auto appKey = StoredCredential(settings.appKey);
  // A single value that GB18030 cannot hold gives nullopt for all three entries rather than a
  // partial array.
  if (!title || !appId || !appKey)
    return std::nullopt;
  return std::array<ProfileEntry, 3>{{
      {"name", "name", std::move(*title)},
      {"APPID", "APPID", std::move(*appId)},
      {"KEY", "KEY", std::move(*appKey)},
  }};
}

std::optional<std::array<ProfileEntry, 2>> KeepEntries(const text::KeepRules& rules) {
  // The terms are joined into one text and stored as a single value; LoadKeepRules splits it back
  // with SplitKeepTerms.
  auto terms = StoredForm(text::JoinKeepTerms(rules.terms));
  if (!terms)
    return std::nullopt;
  return std::array<ProfileEntry, 2>{{
      {"Options", "KeepTechnicalText", rules.technical ? "1" : "0"},
      {"Options", "KeepTerms", std::move(*terms)},
  }};
}

std::optional<std::array<ProfileEntry, 3>> SecondServiceEntries(
    const SecondServiceSettings& second) {
  auto secretId = StoredCredential(second.secretId);
  auto secretKey = StoredCredential(second.secretKey);
  // Either key failing conversion gives no entries; the service name is plain ASCII and needs no
  // conversion.
  if (!secretId || !secretKey)
    return std::nullopt;
  return std::array<ProfileEntry, 3>{{
      {"Options", "SecondService", second.useTencent ? "tencent" : "sogou"},
      {"Tencent", "SecretId", std::move(*secretId)},
      {"Tencent", "SecretKey", std::move(*secretKey)},
  }};
}

namespace {

// A region name as the service spells them: "ap-beijing", "na-siliconvalley".
bool IsRegionName(std::string_view region) {
  // "ap-beijing" passes; "AP-Beijing" fails on its capitals, "-x" on its leading hyphen, and an
  // empty or 33-character name on its length.
  return !region.empty() && region.size() <= 32 && region.front() != '-' &&
         region.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") ==
             std::string_view::npos;
}

}  // namespace

Settings LoadConfig() {
  // OrOnException returns default Settings if finding the path or reading the file throws.
  return OrOnException(Settings{}, [] { return LoadConfig(ConfigReadPath()); });
}

Settings LoadConfig(const fs::path& file) {
  return OrOnException(Settings{}, [&] {
    Settings settings;
    // The title is only converted from GB18030: unlike the credentials, it is neither descrambled
    // nor trimmed.
    settings.title = ReadValue(file, "name", "name");
    settings.appId = ReadCredential(file, "APPID", "APPID");
    settings.appKey = ReadCredential(file, "KEY", "KEY");
    return settings;
  });
}

SaveResult SaveConfig(const std::string& title, const std::string& appId,
                      const std::string& appKey) {
  // SettingsEntries runs inside the lambda, so the entries are built when SaveEntries calls it.
  return SaveEntries([&] { return SettingsEntries({title, appId, appKey}); });
}

SaveResult SaveConfig(const fs::path& file, const std::string& title, const std::string& appId,
                      const std::string& appKey) {
  return SaveEntries(file, [&] { return SettingsEntries({title, appId, appKey}); });
}

Endpoints LoadEndpoints() {
  return OrOnException(Endpoints{}, [] { return LoadEndpoints(ConfigReadPath()); });
}

Endpoints LoadEndpoints(const fs::path& file) {
  return OrOnException(Endpoints{}, [&] {
    Endpoints endpoints;
    for (auto [key, url] :
         {std::pair{"Baidu", &endpoints.baidu}, std::pair{"Sogou", &endpoints.sogou},
          std::pair{"Tencent", &endpoints.tencent}}) {
      // A key overwrites its Endpoints field only when its value is non-empty, so a missing or
      // blank key keeps the struct's default address.
      if (std::string value = ReadValue(file, "Endpoints", key); !value.empty())
        *url = std::move(value);
    }
    return endpoints;
  });
}

SecondServiceSettings LoadSecondService() {
  return OrOnException(SecondServiceSettings{}, [] { return LoadSecondService(ConfigReadPath()); });
}

SecondServiceSettings LoadSecondService(const fs::path& file) {
  return OrOnException(SecondServiceSettings{}, [&] {
    SecondServiceSettings settings;
    // Only "tencent" in any ASCII case chooses Tencent; any other value, "sogou" included, leaves
    // useTencent false.
    settings.useTencent = text::EqualsIgnoringAsciiCase(
        ReadProfileString(file, "Options", "SecondService"), "tencent");
    settings.secretId = ReadCredential(file, "Tencent", "SecretId");
    settings.secretKey = ReadCredential(file, "Tencent", "SecretKey");
    // A region that fails IsRegionName is ignored, and the struct's default region stays.
    if (std::string region = ReadProfileString(file, "Options", "TencentRegion");
        IsRegionName(region)) {
      settings.region = std::move(region);
    }
    return settings;
  });
}

SaveResult SaveSecondService(bool useTencent, const std::string& secretId,
                             const std::string& secretKey) {
  return SaveEntries([&] { return SecondServiceEntries({useTencent, secretId, secretKey}); });
}

SaveResult SaveSecondService(const fs::path& file, bool useTencent, const std::string& secretId,
                             const std::string& secretKey) {
  return SaveEntries(file, [&] { return SecondServiceEntries({useTencent, secretId, secretKey}); });
}

text::KeepRules LoadKeepRules() {
  return OrOnException(text::KeepRules{}, [] { return LoadKeepRules(ConfigReadPath()); });
}

text::KeepRules LoadKeepRules(const fs::path& file) {
  return OrOnException(text::KeepRules{}, [&] {
    text::KeepRules rules;
    // Only a stored "0" turns technical keeping off; any other value, an empty one included, keeps
    // it on.
    rules.technical = ReadProfileString(file, "Options", "KeepTechnicalText") != "0";
    rules.terms = text::SplitKeepTerms(ReadValue(file, "Options", "KeepTerms"));
    return rules;
  });
}

SaveResult SaveKeepRules(const text::KeepRules& rules) {
  return SaveEntries([&] { return KeepEntries(rules); });
}

SaveResult SaveKeepRules(const fs::path& file, const text::KeepRules& rules) {
  return SaveEntries(file, [&] { return KeepEntries(rules); });
}

}  // namespace sorvel::config
