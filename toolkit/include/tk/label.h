// A label: lines of text in its form's font, on the form's colour.
#pragma once
#include "control.h"

class TLabel : public TControl {
 public:
  std::string Caption;  // lines separated by '\n'
  void Paint(tk::Surface& target, tk::Point origin, const TRect& clip) override;
  bool Opaque() const override { return true; }
  bool Describe(tk::AccessiblePart& part) const override;
};
