// A low folder that reaches up: the include order check must name this line.
#pragma once
#include "high/above.h"
