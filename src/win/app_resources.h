#pragma once
// Resource ids shared by the resource script and the code.

#define SORVEL_APP_ICON 1
