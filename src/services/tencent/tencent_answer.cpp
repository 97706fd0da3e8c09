#include "services/tencent/tencent_answer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <vector>

#include "services/common/line_breaks.h"
#include "text/encoding.h"

namespace sorvel::services {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestCode = 64;

bool StartsWithFamily(std::string_view code, std::string_view family) {
  return code == family ||
         (code.size() > family.size() && code.starts_with(family) && code[family.size()] == '.');
}

std::string UsableCode(std::string_view code) {
  const bool usable = !code.empty() && code.size() <= kLongestCode &&
                      std::all_of(code.begin(), code.end(),
                                  [](unsigned char c) { return std::isalnum(c) || c == '.'; });
  return usable ? std::string(code) : "?";
}

std::string Message(std::string_view code, std::string_view whatItMeans,
                    std::string_view whatToDo) {
  return "腾讯云机器翻译返回错误（错误码 " + UsableCode(code) + std::string(whatItMeans) +
         std::string(whatToDo);
}

// Reads the answer as the parser walks it, keeping only what the leg needs: the first
// Response member of the top-level object, its first TargetText and Error members, and the
// first Code member of that Error. Nothing else is stored, so memory stays in proportion to
// those strings and the depth, whatever else the answer holds; a nesting deeper than
// kMaxTencentAnswerDepth ends the reading.
class AnswerReader final : public nlohmann::json_sax<Json> {
 public:
  TencentAnswer Result() const {
    if (!responseIsObject_)
      return {};
    if (errorIsObject_)
      return {TencentAnswer::Kind::kError, UsableCode(code_.value_or(""))};
    if (targetText_)
      return {TencentAnswer::Kind::kTranslated, WithCrLf(*targetText_)};
    return {};
  }

  bool null() override { return Scalar(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t) override { return Scalar(); }
  bool number_unsigned(number_unsigned_t) override { return Scalar(); }
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return false; }  // no binary values in JSON text

  bool string(string_t& value) override {
    switch (RoleOfValue()) {
      case Role::kTargetText:
        targetText_ = std::move(value);
        break;
      case Role::kCode:
        code_ = std::move(value);
        break;
      default:
        break;
    }
    return true;
  }

  bool start_object(std::size_t) override {
    const Role role = RoleOfValue();
    if (role == Role::kResponse)
      responseIsObject_ = true;
    if (role == Role::kError)
      errorIsObject_ = true;
    const bool kept = role == Role::kTop || role == Role::kResponse || role == Role::kError;
    return Open(kept ? role : Role::kOther, true);
  }
  bool start_array(std::size_t) override {
    RoleOfValue();
    return Open(Role::kOther, false);
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    frame.member = Role::kOther;
    // Only the first member of each name counts.
    const auto claim = [&](bool& seen, Role role) {
      if (!seen) {
        seen = true;
        frame.member = role;
      }
    };
    if (frame.role == Role::kTop && name == "Response")
      claim(seenResponse_, Role::kResponse);
    else if (frame.role == Role::kResponse && name == "TargetText")
      claim(seenTargetText_, Role::kTargetText);
    else if (frame.role == Role::kResponse && name == "Error")
      claim(seenError_, Role::kError);
    else if (frame.role == Role::kError && name == "Code")
      claim(seenCode_, Role::kCode);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Role { kTop, kResponse, kTargetText, kError, kCode, kOther };
  struct Frame {
    Role role;
    bool isObject;
    Role member = Role::kOther;  // the role of the current member's value
  };

  // The role of the value about to be read: the document itself, or its object's current
  // member (a value inside an array has none).
  Role RoleOfValue() const {
    if (frames_.empty())
      return Role::kTop;
    const Frame& frame = frames_.back();
    return frame.isObject ? frame.member : Role::kOther;
  }
  bool Scalar() { return true; }
  bool Open(Role role, bool isObject) {
    if (frames_.size() >= kMaxTencentAnswerDepth)
      return false;
    frames_.push_back({role, isObject});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  std::vector<Frame> frames_;
  bool seenResponse_ = false, seenTargetText_ = false, seenError_ = false, seenCode_ = false;
  bool responseIsObject_ = false, errorIsObject_ = false;
  std::optional<std::string> targetText_;
  std::optional<std::string> code_;
};

}  // namespace

std::string TencentRequestBody(Direction direction, std::string_view utf8Text) {
  const bool toEnglish = direction == Direction::ChineseToEnglish;
  // In this order, as the service's examples write it; the text as valid UTF-8, quote,
  // backslash and control characters escaped, every other character as it stands.
  const nlohmann::ordered_json body = {{"SourceText", text::ValidUtf8(utf8Text)},
                                       {"Source", toEnglish ? "zh" : "en"},
                                       {"Target", toEnglish ? "en" : "zh"},
                                       {"ProjectId", 0}};
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TencentAnswer ReadTencentAnswer(std::string_view body) {
  if (body.size() > kLongestTencentAnswer)
    return {};
  // Byte sequences that are no UTF-8 become U+FFFD, as in every other answer; JSON itself
  // takes only UTF-8.
  const std::string valid = text::ValidUtf8(body);
  AnswerReader reader;
  if (!Json::sax_parse(valid, &reader))
    return {};
  return reader.Result();
}

TencentErrorKind ClassifyTencentError(std::string_view code) {
  // The bare code is the account's quota, not the rate: retrying it would only repeat it.
  if (code == "LimitExceeded")
    return TencentErrorKind::kFatal;
  if (StartsWithFamily(code, "LimitExceeded") || StartsWithFamily(code, "RequestLimitExceeded"))
    return TencentErrorKind::kRateLimited;
  if (StartsWithFamily(code, "InternalError"))
    return TencentErrorKind::kTransient;
  return TencentErrorKind::kFatal;
}

std::string TencentErrorMessage(std::string_view code) {
  constexpr std::string_view kCheckKeys = "，请在【参数设置】中检查腾讯云 SecretId 和 SecretKey。";
  constexpr std::string_view kConsole = "，请登录腾讯云控制台";
  if (code == "AuthFailure.SecretIdNotFound" || code == "AuthFailure.InvalidSecretId")
    return Message(code, "：SecretId 不存在或无效）", kCheckKeys);
  if (code == "AuthFailure.SignatureFailure" || code == "AuthFailure.InvalidAuthorization")
    return Message(code, "：签名错误，SecretKey 可能不正确）", kCheckKeys);
  if (code == "AuthFailure.SignatureExpire") {
    return Message(code, "：签名已过期）",
                   "。这台电脑的时钟不准确（与标准时间相差超过五分钟），请校准系统时间后"
                   "重新点击【修改】。");
  }
  if (code == "AuthFailure.UnauthorizedOperation") {
    return Message(code, "：该密钥没有调用机器翻译的权限）",
                   std::string(kConsole) + "在访问管理中为该密钥授予机器翻译权限。");
  }
  if (code == "FailedOperation.UserNotRegistered") {
    return Message(code, "：机器翻译服务尚未开通）",
                   std::string(kConsole) + "开通机器翻译服务后重新点击【修改】。");
  }
  if (code == "FailedOperation.NoFreeAmount") {
    return Message(code, "：本月免费额度已用完）",
                   "。可等到下月免费额度恢复，或在机器翻译控制台升级为付费使用，"
                   "也可在【参数设置】中改用搜狗翻译。");
  }
  if (code == "LimitExceeded") {
    return Message(
        code, "：超过配额限制）",
        std::string(kConsole) + "查看机器翻译的配额和用量，或在【参数设置】中改用搜狗翻译。");
  }
  if (code == "FailedOperation.ServiceIsolate") {
    return Message(code, "：账号欠费，服务已停止）", "，请在腾讯云账户充值后重新点击【修改】。");
  }
  return Message(code, "）",
                 "，请在【参数设置】中检查腾讯云 SecretId 和 SecretKey，"
                 "并登录腾讯云控制台查看机器翻译服务和账户状态。");
}

std::string TencentMissingKeysMessage() {
  return "腾讯云机器翻译需要 SecretId 和 SecretKey，请在【参数设置】中填写，"
         "或改用搜狗翻译。";
}

}  // namespace sorvel::services
