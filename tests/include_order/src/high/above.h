// A high folder may include a low one.
#pragma once
#include "low/below.h"
