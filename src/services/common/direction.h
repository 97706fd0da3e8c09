#pragma once

namespace sorvel::engine {

// The two directions every leg translates in.
enum class Direction { ChineseToEnglish, EnglishToChinese };

}  // namespace sorvel::engine
