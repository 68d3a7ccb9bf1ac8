// Another folder reaches into the struct of all controls.
#include "ui/AllControls.h"
