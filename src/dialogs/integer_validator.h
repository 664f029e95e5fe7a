// Former name of the whole-number validator, kept while dialogs move to the new header.
#pragma once

#include "dialogs/whole_number_validator.h"

using TRangeIntegerValidator = TWholeNumberValidator;
