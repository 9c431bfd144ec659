/*
 * Paints the logo once in memory and installs it, with the time graph's printout, on the main
 * window. Registration does the painting and the stored callback owns the picture, so printing a
 * page does not paint it again. Both callbacks hold the main window by reference and read its
 * options or plot context at print time, so later changes to these still reach the page.
 */
#include "analysis/print/graphs/ui/graph_printouts.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstring>

#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/time_graph_printout.h"

namespace analysis::print::graphs {

namespace {

// Pixels of the logo picture; the page stretches it into 2,000 x 450 twips.
constexpr int kLogoPixelsWide = 640;
constexpr int kLogoPixelsHigh = 144;

}  // namespace

platform::ui::SurfacePicture makeLogoPicture() {
    QImage image(kLogoPixelsWide, kLogoPixelsHigh, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's rows are read out below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A chequered strip, then the name and what the suite is.
        const int cell = kLogoPixelsHigh / 6;
        // A cell is 144 / 6 = 24 pixels, so the strip is 72 wide and the name, starting at four
        // cells, begins at 96, one cell clear of it.
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 3; ++col)
                p.fillRect(col * cell, row * cell, cell, cell,
                           (row + col) % 2 == 0 ? QColor(20, 30, 60) : Qt::white);
        QFont name("DejaVu Sans");
        name.setBold(true);
        name.setPixelSize(kLogoPixelsHigh * 11 / 20);
        p.setFont(name);
        p.setPen(QColor(20, 30, 60));
        const QRect nameBox(4 * cell, 0, kLogoPixelsWide - 4 * cell, kLogoPixelsHigh * 7 / 10);
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("QUORVANE"));
        p.fillRect(4 * cell, kLogoPixelsHigh * 3 / 4, kLogoPixelsWide - 4 * cell, kLogoPixelsHigh / 18,
                   QColor(200, 20, 30));
    }
    platform::ui::SurfacePicture logo;
    logo.Width = image.width();
    logo.Height = image.height();
    logo.Pixels.resize(static_cast<std::size_t>(logo.Width) * static_cast<std::size_t>(logo.Height));
    // Each row's start is asked of the image, while the picture packs its rows at exactly Width
    // pixels; the 4 is the bytes of one ARGB32 pixel.
    for (int y = 0; y < logo.Height; ++y)
        std::memcpy(logo.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(logo.Width),
                    image.constScanLine(y), static_cast<std::size_t>(logo.Width) * 4);
    return logo;
}

void registerGraphPrintouts(mainwindow::ui::MainWindowServices& main) {
    main.printLogo = [&main, logo = makeLogoPicture()](platform::ui::DrawSurface& page) {
        PrintLogo(main.session().Options, page, logo);
    };
    main.registerPrintEntry(mainwindow::WindowKind::Graph, [&main](platform::ui::DrawSurface& page, int) {
        PrintTimeGraph(main.plotContext(), page);
    });
}

}  // namespace analysis::print::graphs
