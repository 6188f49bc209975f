// The About box's header, with its layout, is built without the toolkit.
#include "thezelmor/ui/About.h"
