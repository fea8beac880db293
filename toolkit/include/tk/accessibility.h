// Words for screen readers. Controls describe themselves to them (buttons and labels by the toolkit,
// a picture by its program: TImage::DescribeCells, TImage::DescribeLines) and announce what changed
// (TControl::Announce); every text a program writes for them passes through Spoken.
#pragma once
#include <initializer_list>
#include <string>

// A text for screen readers, written in English as a literal where it is used, with {1}, {2}, ...
// standing for the arguments in order: shown in the user's language when the program's message
// catalogue has it (the extraction of translatable texts knows this function by name).
std::string Spoken(const char* text, std::initializer_list<std::string> args = {});
