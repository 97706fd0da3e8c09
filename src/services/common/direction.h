#pragma once

namespace sorvel::services {

// The two directions every leg translates in.
enum class Direction { ChineseToEnglish, EnglishToChinese };

}  // namespace sorvel::services
