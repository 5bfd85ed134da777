// Every conversion kernel: the shared arithmetic of the single-value, bulk, C-to-SQL and
// SQL-to-SQL converter families.
#pragma once

#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/DateTimeKernels.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/IntervalKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/TextToDateTimeKernels.h"
#include "support/conversion/TextToIntervalKernels.h"
#include "support/conversion/TextToNumberKernels.h"
