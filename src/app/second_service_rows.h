#pragma once
// The settings window's rows for the service beside Baidu: 选择框2 (搜狗翻译（无需密钥） or
// 腾讯云机器翻译), the Tencent Cloud SecretId (编辑框4) and SecretKey (编辑框5), and 按钮3,
// which opens the console page where API keys are made. The key fields stay editable whichever
// service is chosen, and their values are kept in Config.ini while Sogou is chosen, so that
// switching back and forth never loses a key pair.

#include <string>

#include "app/settings_form.h"
#include "services/common/second_service.h"

namespace sorvel::app {

// Tencent Cloud's page of API keys (访问管理 → API密钥管理).
inline constexpr char kTencentKeysPageUrl[] = "https://console.cloud.tencent.com/cam/capi";

// The items of 选择框2, in the order of its list.
inline constexpr int kSogouItem = 0;
inline constexpr int kTencentItem = 1;

// The rows show what Config.ini holds: the chosen service and the keys in clear.
void LoadSecondServiceRows(SettingsView& view);

// What the rows hold now, the keys trimmed of white space, to be saved and put into force.
services::SecondServiceChoice ReadSecondServiceRows(const SettingsView& view);

}  // namespace sorvel::app
