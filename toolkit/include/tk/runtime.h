// Basic names the programs use: the root object class, the generator, IntToStr, the parameters.
#pragma once
#include <cstdint>
#include <string>

#include "core/array1.h"
#include "core/parameters.h"
#include "core/random.h"
#include "core/strings.h"

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// Arrays indexed from 1 that check every index.
template <class T, int N>
using Array1 = tk::Array1<T, N>;

using tk::IntToStr;
using tk::ParamCount;
using tk::ParamStr;
using tk::Random;
using tk::Randomize;
using tk::RandSeed;
