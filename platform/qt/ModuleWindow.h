#pragma once
// The module window for the platform's own windowing code.
#include <QWidget>

namespace platform {

// Makes Widget's native window a child of the module window, covering it
// and following its size from then on.
void EmbedInModuleWindow(QWidget& Widget);

}  // namespace platform
