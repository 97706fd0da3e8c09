#pragma once
// Where a reworded copy goes: beside the original, "<name>_改写<ext>", numbered
// "<name>_改写(2)<ext>" and on when that name is taken. Never the original itself.

#include <filesystem>
#include <optional>
#include <string_view>

namespace sorvel::documents {

// nullopt when every number up to a thousand is taken.
std::optional<std::filesystem::path> ReworkedCopyPath(const std::filesystem::path& original);

// Writes `bytes` through a temporary file beside `target` and moves it into place, so that a
// failed write leaves nothing behind.
bool WriteFileWhole(const std::filesystem::path& target, std::string_view bytes);

// A temporary name beside `target` for a file written in steps.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target);

}  // namespace sorvel::documents
