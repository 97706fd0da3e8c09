#pragma once
// The controls that code reaches by name, under names that say what each is. The layout names
// themselves ("编辑框3", ...) are the controls' object names and stand in the control tables
// (control_table.cpp); code outside the tables uses these.

namespace sorvel::app {

// The main window's boxes by number (BoxName(n) is "编辑框n").
inline constexpr int kSourceBox = 1;
inline constexpr int kFirstVersionBox = 2;  // 参考一 .. 参考四 are boxes 2 .. 5
inline constexpr int kLastVersionBox = 5;
inline constexpr int kBestOfSentencesBox = 6;  // 参考五（逐句择优）

// The settings window's controls.
namespace settings_controls {
inline constexpr char kTitleField[] = "编辑框3";
inline constexpr char kAppIdField[] = "编辑框1";
inline constexpr char kAppKeyField[] = "编辑框2";
inline constexpr char kEditionChoice[] = "选择框1";
inline constexpr char kBeyondFreeBox[] = "复选框1";
inline constexpr char kBaiduUseLine[] = "标签5";
inline constexpr char kSecondServiceChoice[] = "选择框2";
inline constexpr char kSecretIdField[] = "编辑框4";
inline constexpr char kSecretKeyField[] = "编辑框5";
inline constexpr char kTencentUseLine[] = "标签9";
inline constexpr char kKeepTermsField[] = "编辑框6";
inline constexpr char kKeepTechnicalBox[] = "复选框2";
inline constexpr char kHistoryBox[] = "复选框3";
inline constexpr char kApplyButton[] = "按钮1";
inline constexpr char kSaveButton[] = "按钮2";
inline constexpr char kTencentKeysButton[] = "按钮3";
inline constexpr char kCancelButton[] = "按钮4";
inline constexpr char kClearHistoryButton[] = "按钮5";
}  // namespace settings_controls

}  // namespace sorvel::app
