#include "platform/ui/program_font.h"

#include <QApplication>
#include <QStringList>

namespace platform::ui {

QFont programFont() {
    QFont font;
    // Metric-compatible faces first; any sans-serif after them keeps the programs usable.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void useProgramFont() { QApplication::setFont(programFont()); }

}  // namespace platform::ui
