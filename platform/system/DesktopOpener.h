#pragma once

#include <string>

namespace sys {

/// Hands `url` to the desktop's handler (xdg-open) as one argument, without a shell, and does
/// not wait for it; true when the handler was started. For UrlOpener::setOpener in the window.
bool openWithDesktop(const std::string& url);

}  // namespace sys
