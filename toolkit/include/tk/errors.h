// Exception classes the toolkit throws and the programs may catch.
#pragma once
#include "core/error.h"

using Exception = tk::Exception;
using EInOutError = tk::EInOutError;
using EInvalidGraphic = tk::EInvalidGraphic;
using ERangeError = tk::ERangeError;
using EOutOfResources = tk::EOutOfResources;
