#include "config/save_notice.h"

#include "config/config_location.h"

namespace sorvel::config {

std::string SaveFailureNotice(const SaveResult& result) {
  std::string notice;
  switch (result.outcome) {
    case FileOutcome::kTooLarge:
      notice = "Config.ini 超过 1 MiB，远大于正常的设置文件，已原样保留，没有改写。";
      break;
    case FileOutcome::kUnreadable:
      notice = "Config.ini 无法读取，为免丢失其中的其他内容，已原样保留，没有改写。";
      break;
    case FileOutcome::kIsFolder:
      notice = "Config.ini 的位置上是一个文件夹，设置无法写入。";
      break;
    case FileOutcome::kFolderNotWritable:
      notice = result.file.parent_path() == ProgramFolder()
                   ? "程序所在的文件夹不能写入，设置无法保存。"
                   : "程序所在文件夹和用户配置文件夹都不能写入，设置无法保存。";
      break;
    case FileOutcome::kNotConvertible:
      notice =
          "设置中的中文等字符无法转换为 Config.ini 的编码（GB18030）：这台电脑缺少文字编码转换组件"
          "（例如精简过的系统没有 glibc 的 gconv 模块）。为免清空已保存的设置，Config.ini "
          "已原样保留，没有改写。";
      break;
    case FileOutcome::kWriteFailed:
      notice = "写入 Config.ini 时出错（例如磁盘已满），设置没有保存。";
      break;
    default:
      notice = "设置无法写入 Config.ini。";
      break;
  }
  if (!result.file.empty()) {
    const std::u8string file = result.file.u8string();
    notice += "\n文件：";
    notice.append(file.begin(), file.end());
  }
  notice += "\n本次运行仍会使用刚才填写的设置，但下次启动时需要重新填写。";
  return notice;
}

}  // namespace sorvel::config
