// Words for screen readers. Controls describe themselves to them (buttons and labels by the toolkit,
// a picture by its program: TImage::DescribeCells, TImage::DescribeLines) and announce what changed
// (TControl::Announce); every text a program writes for them passes through Spoken.
#pragma once
#include <initializer_list>
#include <string>

// An English text for screen readers, written as a literal where it is used, with {1}, {2}, ...
// standing for the arguments in order. Every such text passes through here, so that one place can
// translate them.
std::string Spoken(const char* text, std::initializer_list<std::string> args = {});
