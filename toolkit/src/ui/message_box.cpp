// Message boxes: laid out around their text, centred on the screen, shown by their host's modal loop.
#include "ui/message_box.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "text/font.h"
#include "ui/font_of.h"
#include "ui/form_host.h"
#include "ui/test_probes.h"
#include "ui/backend.h"

namespace tk {

namespace {

// Breaks text into lines no wider than `maxWidth`, at spaces where possible.
std::vector<std::string> WrapText(const Font& font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string rest = text.substr(start, end - start);
    while (font.textWidth(rest) > maxWidth && rest.size() > 1) {
      // The longest prefix that fits, cut at its last space when it has one.
      std::size_t fit = 1;
      while (fit < rest.size() && font.textWidth(rest.substr(0, fit + 1)) <= maxWidth) ++fit;
      while (fit < rest.size() && (static_cast<unsigned char>(rest[fit]) & 0xC0) == 0x80) --fit;  // UTF-8
      if (fit == 0) fit = 1;
      const std::size_t space = rest.rfind(' ', fit);
      const std::size_t cut = (space != std::string::npos && space > 0) ? space : fit;
      lines.push_back(rest.substr(0, cut));
      rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The box's layout follows its text: lines wrapped to at most three quarters of the screen (200 to
// 560 pixels), the OK button centred below them.
MessageBox::MessageBox(ModalHost& host, const std::string& text)
    : TForm(host, TModalBoxStyle{.Owner = host.boxOwner()}) {
  constexpr int kMargin = 12, kTop = 16, kGap = 16, kButtonW = 75, kButtonH = 23;
  const auto font = FontOf(Font);
  const Size screen = host.backend().screenSize();
  const auto lines = WrapText(*font, text, std::max(200, std::min(560, screen.width * 3 / 4)));
  int textWidth = 0;
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
    textWidth = std::max(textWidth, font->textWidth(lines[i]));
  }
  const int textHeight = static_cast<int>(lines.size()) * font->lineHeight();
  const int clientW = std::max(textWidth + 2 * kMargin, kButtonW + 2 * kMargin + 40);
  const int clientH = kTop + textHeight + kGap + kButtonH + kMargin;
  const int width = clientW + 2 * kFrameSide;
  const int height = clientH + 2 * kFrameSide + kCaptionHeight;
  LoadLayout(this, TFormLayout<MessageBox>{
                       .Name = "MessageBox",
                       .Left = (screen.width - width) / 2,
                       .Top = (screen.height - height) / 2,
                       .Width = width,
                       .Height = height,
                       .Caption = host.title(),
                       .Children = {TLabelLayout<MessageBox>{.Field = &MessageBox::Text,
                                                             .Name = "Text",
                                                             .Left = kMargin,
                                                             .Top = kTop,
                                                             .Width = textWidth,
                                                             .Height = textHeight,
                                                             .Caption = joined},
                                    TButtonLayout<MessageBox>{.Field = &MessageBox::OK,
                                                              .Name = "OK",
                                                              .Left = (clientW - kButtonW) / 2,
                                                              .Top = kTop + textHeight + kGap,
                                                              .Width = kButtonW,
                                                              .Height = kButtonH,
                                                              .Caption = "OK",
                                                              .TabOrder = 0,
                                                              .OnClick = &MessageBox::OKClick}},
                   });
}

void MessageBox::OKClick(TObject*) { Close(); }

bool MessageBox::DialogKey(Key key) {
  if (key != Key::Escape) return false;
  Close();
  return true;
}

void MessageBox::show(ModalHost& host, const std::string& text) {
  testing::NoteShownMessage(host.title(), text);
  if (host.echoesBoxes()) std::fprintf(stderr, "[%s] %s\n", host.title().c_str(), text.c_str());
  MessageBox box(host, text);
  host.runModal(box);
}

}  // namespace tk
