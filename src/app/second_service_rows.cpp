/*
 * Moves the second-service choice and the Tencent keys between the stored settings and the
 * settings window's rows. LoadSecondServiceRows fills the choice row and both key fields from
 * config::LoadSecondService. ReadSecondServiceRows builds a services::SecondServiceChoice back
 * from those rows, trimming white space from each key.
 */
#include "app/second_service_rows.h"

#include "app/control_names.h"
#include "config/config.h"
#include "text/byte_text.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

using settings_controls::kSecretIdField;
using settings_controls::kSecretKeyField;
constexpr const char* kChoiceRow = settings_controls::kSecondServiceChoice;

std::string TrimmedField(const SettingsView& view, std::string_view name) {
  // White space is never part of a key, and a key copied from the console page often
  // carries some.
  return text::TrimWhiteSpace(text::Utf16ToUtf8(view.FieldText(name)));
}

}  // namespace

void LoadSecondServiceRows(SettingsView& view) {
  const config::SecondServiceSettings stored = config::LoadSecondService();
  view.SetChoice(kChoiceRow, stored.useTencent ? kTencentItem : kSogouItem);
  view.SetFieldText(kSecretIdField, text::Utf8ToUtf16(stored.secretId));
  view.SetFieldText(kSecretKeyField, text::Utf8ToUtf16(stored.secretKey));
}

services::SecondServiceChoice ReadSecondServiceRows(const SettingsView& view) {
  services::SecondServiceChoice choice;
  // Any choice other than the Tencent item reads as Sogou.
  choice.service = view.Choice(kChoiceRow) == kTencentItem ? services::SecondService::kTencent
                                                           : services::SecondService::kSogou;
  // The keys are read even when Sogou is chosen, so they are carried along with the choice.
  choice.tencent.secretId = TrimmedField(view, kSecretIdField);
  choice.tencent.secretKey = TrimmedField(view, kSecretKeyField);
  return choice;
}

}  // namespace sorvel::app
