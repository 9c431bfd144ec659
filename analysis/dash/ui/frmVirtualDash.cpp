/*
 * Builds a fixed-size tool window of four angular gauges and an odometer from a table of places
 * and faces, and moves the first two gauges on request. A gauge's place in the table is its index
 * in ioGauge, and the tab order and UpdateGauges rely on it. The constructor takes no reading, so
 * the pointers rest at their starting positions until UpdateGauges is called.
 */
#include "analysis/dash/ui/frmVirtualDash.h"

#include <QKeyEvent>

#include "analysis/dash/dash_gauges.h"
#include "shared/ui/form_util.h"
#include "shared/ui/gauges.h"

namespace analysis::dash {

using shared::GaugeSection;
using shared::ui::AngularGaugeFace;
using shared::ui::px;

namespace {

// Red is the lowest byte and blue the highest: 0x00FFFF is red plus green, hence yellow.
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kRed = 0x0000FF;

struct GaugeDesign {
    int Left, Top, Width, Height;
    AngularGaugeFace Face;
};

AngularGaugeFace largeFace(const char* label1, const char* label2, double maximum) {
    AngularGaugeFace f;
    f.Scale = {0, maximum};
    f.Label1 = label1;
    f.Label2 = label2;
    return f;
}

// Sets the dial sizes and tick fields that largeFace leaves at the face's defaults.
AngularGaugeFace smallFace(const char* label1, double minimum, double maximum) {
    AngularGaugeFace f;
    f.Scale = {minimum, maximum};
    f.Label1 = label1;
    f.ArcRadius = 16;
    f.HubSize = 5;
    f.PointerSize = 4;
    f.MajorTicks = 6;
    f.MinorTicks = 0;
    f.TickLabelMargin = 3;
    f.Label1Offset = -10;
    return f;
}

// The row order is fixed by use: speed must stay at 0 and engine speed at 1, or UpdateGauges would
// move the wrong pointers.
std::array<GaugeDesign, 4> gaugeDesigns() {
    AngularGaugeFace engine = largeFace("RPM", "x 1000", 15);
    engine.Sections = {{12, kWhite}, {13.5, kYellow}, {15, kRed}};
    AngularGaugeFace fuel = smallFace("Fuel", 0, 5);
    fuel.Sections = {{0.5, kRed}, {2, kWhite}};
    AngularGaugeFace lateral = smallFace("Lat G", -5, 5);
    lateral.Sections = {{-4, kRed}, {4, kWhite}, {4, kRed}};
    return {{
        {1440, 360, 2055, 1695, largeFace("Speed", "MPH", 250)},
        {3600, 360, 2055, 1695, engine},
        {120, 1080, 1335, 1215, fuel},
        {5640, 1080, 1335, 1215, lateral},
    }};
}

}  // namespace

frmVirtualDash::frmVirtualDash(core::AnalysisSession& session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), m_session(session) {
    setObjectName("frmVirtualDash");
    setWindowTitle("Virtual Dash");
    setFixedSize(px(7050), px(2670));
    const auto designs = gaugeDesigns();
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const GaugeDesign& d = designs[i];
        auto* gauge =
            shared::ui::namedControl<shared::ui::AngularGauge>(this, "", d.Left, d.Top, d.Width, d.Height);
        gauge->setObjectName(QString("ioGauge(%1)").arg(i));
        gauge->setFace(d.Face);
        // Each pointer starts at the low end of its own scale: 0 for the first three gauges, -5
        // for the lateral one.
        gauge->setPosition(d.Face.Scale.Minimum);
        ioGauge[i] = gauge;
    }
    iOdometerX1 = shared::ui::namedControl<shared::ui::Odometer>(this, "iOdometerX1", 2040, 2040, 855, 255);
    iOdometerX1->setValue(9999);
    // The tab order of the design: speed, odometer, engine speed, fuel, lateral.
    setTabOrder(ioGauge[0], iOdometerX1);
    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(iOdometerX1, ioGauge[1]);
    setTabOrder(ioGauge[1], ioGauge[2]);
    setTabOrder(ioGauge[2], ioGauge[3]);
}

void frmVirtualDash::UpdateGauges() {
    // The namespace is spelled out because this method's own name hides the free function.
    const DashReading reading = dash::UpdateGauges(m_session);
    // A reading that is absent leaves its pointer where it was.
    if (reading.Speed) ioGauge[0]->setPosition(*reading.Speed);
    if (reading.EngineSpeed) ioGauge[1]->setPosition(*reading.EngineSpeed);
}

void frmVirtualDash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys go on to the base class, which lets them pass to the parent.
    QWidget::keyPressEvent(event);
}

}  // namespace analysis::dash

#include "moc_frmVirtualDash.cpp"
