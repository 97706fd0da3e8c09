#include "documents/output_path.h"

#include <fstream>
#include <string>
#include <system_error>

namespace sorvel::documents {

std::optional<std::filesystem::path> ReworkedCopyPath(const std::filesystem::path& original) {
  for (int number = 1; number <= 1000; ++number) {
    std::filesystem::path candidate = original.parent_path() / original.stem();
    candidate += u8"_改写";
    if (number > 1) {
      // Piece by piece: GCC 12 at -O3 takes `"(" + std::to_string(n)` for an overlapping copy
      // (a false -Wrestrict).
      candidate += "(";
      candidate += std::to_string(number);
      candidate += ")";
    }
    candidate += original.extension();
    std::error_code error;
    if (!std::filesystem::exists(candidate, error) && !error)
      return candidate;
  }
  return std::nullopt;
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
  std::filesystem::path temporary = target;
  temporary += ".part";
  return temporary;
}

bool WriteFileWhole(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path temporary = TemporaryBeside(target);
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
        !file.flush()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace sorvel::documents
