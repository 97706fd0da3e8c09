/*
 * Moves the keep rules between Config.ini and the settings view. LoadKeepRows fills the terms
 * field with the stored terms joined into one string and sets the technical box. ReadKeepRows
 * converts the field's UTF-16 text to UTF-8 before splitting it into terms.
 */
#include "app/keep_rows.h"

#include "app/control_names.h"
#include "config/config.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

constexpr const char* kTermsField = settings_controls::kKeepTermsField;
constexpr const char* kTechnicalBox = settings_controls::kKeepTechnicalBox;

}  // namespace

void LoadKeepRows(SettingsView& view) {
  const text::KeepRules stored = config::LoadKeepRules();
  view.SetFieldText(kTermsField, text::Utf8ToUtf16(text::JoinKeepTerms(stored.terms)));
  view.SetChecked(kTechnicalBox, stored.technical);
}

text::KeepRules ReadKeepRows(const SettingsView& view) {
  return {view.Checked(kTechnicalBox),
          text::SplitKeepTerms(text::Utf16ToUtf8(view.FieldText(kTermsField)))};
}

}  // namespace sorvel::app
