#include "graphics/KelRectSubObject.h"
