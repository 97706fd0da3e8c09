#include "documents/document_error.h"

namespace sorvel::documents {

std::string_view DocumentErrorMessage(DocumentError error) {
  switch (error) {
    case DocumentError::kUnreadable:
      return "无法读取该文件，请检查文件是否存在、是否有权限读取。";
    case DocumentError::kTooLarge:
      return "文件超过 50 MB，无法打开。";
    case DocumentError::kNotZip:
      return "该文件不是 Word 文档（.docx），无法打开。";
    case DocumentError::kOldBinaryDoc:
      return "这是旧版 Word 文档（.doc），请先在 Word 或 WPS 中另存为 .docx 再打开。";
    case DocumentError::kPasswordProtected:
      return "该文档设有密码，请先在 Word 或 WPS 中取消密码再打开。";
    case DocumentError::kNoDocumentPart:
      return "该文件缺少 Word 正文（word/document.xml），无法打开。";
    case DocumentError::kMalformedXml:
      return "该文档内容已损坏（XML 格式错误），无法打开。";
    case DocumentError::kZipBomb:
      return "该文档解压后过大，可能已损坏或是恶意文件，已拒绝打开。";
    case DocumentError::kNotWritable:
      return "无法写入改写后的文档，请检查文件夹是否可写、磁盘是否已满。";
  }
  return "无法打开该文档。";
}

}  // namespace sorvel::documents
