// Built with the include paths of the platform's portable part; must not
// compile.
#include <QObject>

#include "platform/Backend.h"
#include "platform/IniFile.h"
