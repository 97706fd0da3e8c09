#pragma once
// The fixed Chinese texts the two windows show around the boxes (not in them), in UTF-8, so
// that the Qt and the Win32 window say the same.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::app {

inline constexpr char kProductName[] = "Sorvel";
inline constexpr char kSettingsCaption[] = "设置参数";
// The text 编辑框1 holds when the window opens (two ideographic spaces, no line break).
inline constexpr char kWelcomeText[] =
    "\u3000\u3000欢迎使用Halden编写的Sorvel软件，请在此格输入需要修改的内容，点击右侧【自动修改】"
    "电脑将自动帮您连接“云服务”改变论文的语句，请您在下方的修改结果中选择需要的条目，"
    "或者您可以自行修改！";
// The Baidu Translate developer platform's product page, where an APPID and key are applied
// for (一键申请).
inline constexpr char kProductPageUrl[] = "https://fanyi-api.baidu.com/api/trans/product/index";

// The line under 保留词语 in the settings window: how terms are separated.
inline constexpr char kKeepTermsHint[] = "用“，”“；”或换行分隔，含逗号的词语加引号";

// "已复制": a copy button's text for about a second after it copied its box.
inline constexpr char kCopiedCaption[] = "已复制";
// The notice over the source box when 修改 finds nothing to reword in it.
inline constexpr char kEmptySourceNotice[] = "请先在此输入需要修改的内容，再点击【修改】。";
// The line at the top of the settings window when it opens because 修改 found no APPID and
// key.
inline constexpr char kCredentialsMissingReason[] =
    "请先填写百度翻译开放平台的 APPID 和密钥，再点击修改。";

// The message when F1 finds no user guide beside the program nor in its documentation folder.
inline constexpr char kUserGuideMissing[] =
    "找不到使用说明（使用说明.html）。请重新安装 Sorvel，或重新解压便携版的压缩包。";

// "已保留 9 处": beside the source box (保留标签, under its counter) after a press that sent kept
// items, which the source box underlines; the label stays clear of the text the user pasted.
// Each of the user's terms the passage lacks is named once after it: "已保留 9 处；未找到的保留
// 词语：碳达峰、碳中和" (or that part alone when nothing was kept).
inline constexpr char kKeptItemsLabel[] = "保留标签";
std::string KeptItemsNotice(std::size_t count, const std::vector<std::string>& termsNotFound = {});

// The 历史 list: its window's caption and buttons, the line under the list, the question before
// 清空历史.
inline constexpr char kHistoryCaption[] = "历史";
inline constexpr char kHistorySearchLabel[] = "搜索原文：";
inline constexpr char kHistoryRestore[] = "恢复";
inline constexpr char kHistoryRemove[] = "删除";
inline constexpr char kHistoryClear[] = "清空历史";
// The layout names of the list window's controls (the widgets' objectNames), the same in both
// windows.
inline constexpr char kHistorySearchField[] = "搜索框";
inline constexpr char kHistoryRows[] = "历史列表";
inline constexpr char kHistoryStatus[] = "状态标签";
inline constexpr char kHistoryRestoreButton[] = "恢复按钮";
inline constexpr char kHistoryRemoveButton[] = "删除按钮";
inline constexpr char kHistoryClearButton[] = "清空按钮";
inline constexpr char kHistoryEmpty[] = "还没有历史记录。";
inline constexpr char kHistoryNoMatch[] = "没有原文包含该内容的记录。";
inline constexpr char kHistoryClearQuestion[] = "确定清空全部历史记录吗？清空后无法恢复。";
// What the settings window's 清空历史 says once it has done its work, or could not.
inline constexpr char kHistoryClearedNotice[] = "历史记录已全部清空。";
inline constexpr char kHistoryNotClearedNotice[] =
    "历史记录未能清空（历史文件无法打开或写入）。请关闭其他正在运行的 Sorvel 后再试。";
// "共 12 条": the line under the list when it shows presses.
std::string HistoryCountText(std::size_t count);
// Over the source box: after a press whose history could not be written (a folder that
// cannot be written, a full disk, a store another copy held too long), and at start when the
// store's file was broken and set aside (the file's new name follows).
inline constexpr char kHistoryNotSavedNotice[] = "本次修改未能保存到历史记录（历史文件无法写入）。";
std::string StoreSetAsideNotice(std::string_view newName);

// The main window's caption with a title: "Sorvel——" (two em dashes) and the title, also
// when the title is empty.
std::string CaptionWithTitle(std::string_view title);

// A counter's text: the count in decimal digits followed by "字".
std::string CounterText(long long count);

// "重合 23%": beside a result box's counter, the share of its characters it still shares
// with the source; empty for -1 (nothing to measure).
std::string OverlapShareText(int percent);

// The tooltip over a sentence of 参考五: the result it came from, "来自参考一" for version 1
// .. "来自参考四" for version 4.
std::string BestOfOriginText(int number);

// What the settings window says when a save ended in an exception instead of a result: what
// happened, and that the settings may not have been saved.
std::string SaveErrorNotice(std::string_view what);

}  // namespace sorvel::app
