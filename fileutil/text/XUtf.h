#pragma once
// UTF-8 and UTF-16 conversions of the XML and resource code: the shared ones of platform/win.
#include "platform/win/Utf8.h"
