// Built with the include paths of the Qt-free libraries; must not compile.
#include <QObject>

#include "thezelmor/core/Rain.h"
#include "zelmor/core/Code.h"
