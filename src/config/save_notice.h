#pragma once
// The notice a window shows when a save did not reach Config.ini, shared by the Linux and the
// Windows windows so that both tell the same real cause.

#include <string>

#include "config/config.h"

namespace sorvel::config {

// Why the save failed, in the user's words, the file it was meant for, and what that means
// for this run; UTF-8. Never shows the settings themselves.
std::string SaveFailureNoticeUtf8(const SaveResult& result);

}  // namespace sorvel::config
