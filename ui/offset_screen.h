// The offset screen: shows the frequency offset and takes a new one.
#pragma once

namespace ui {

void editOffset();

}  // namespace ui
