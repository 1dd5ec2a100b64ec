#include "app/creating_notice.h"

#include "resources/resources.h"
#include "widgets/widgets.h"

#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace sorvane {

frmCreatingListing::frmCreatingListing(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmCreatingListing"));
    setWindowTitle(QStringLiteral("Sorvane"));
    // A notice: it must not take the focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowIcon(QIcon(picture(QStringLiteral(":/sorvane/icon.png"), 32, 32)));
    setFont(platform::sansFont(platform::kWindowPointSize));
    platform::setFixedOuterSizeTwips(this, 3900, 1290);

    labelHeading = new QLabel(QStringLiteral("Sorvane - Creating Listing"), this);
    labelHeading->setObjectName(QStringLiteral("labelHeading"));
    QFont heading = labelHeading->font();
    heading.setPointSize(12);
    heading.setBold(true);
    labelHeading->setFont(heading);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture(QStringLiteral(":/sorvane/picture.png"), 28, 28));

    // Icon and credit as on the other windows, but here they are not links.
    const platform::Credit labels = platform::makeCredit(this, 28, false);
    imagePrintDirectory = labels.icon;
    Label2 = labels.freewareBy;
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = labels.author;

    // The heading across the top; picture, icon and credit below it.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setVerticalSpacing(2);
    layout->addWidget(labelHeading, 0, 0, 1, 4, Qt::AlignCenter);
    layout->addWidget(Image1, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(imagePrintDirectory, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    auto* credit = new QVBoxLayout;
    credit->setSpacing(0);
    credit->addWidget(Label2);
    credit->addWidget(Label4);
    layout->addLayout(credit, 1, 3);
    layout->setColumnStretch(1, 1);

    // The timer runs from the window's creation for as long as the program
    // runs; every tick hides the notice.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &frmCreatingListing::Timer1_Timer);
    Timer1->start();
}

void frmCreatingListing::showCentredOver(const QWidget* window) {
    if (window && window->isVisible()) {
        const QRect over = window->frameGeometry();
        const QSize own = frameGeometry().size();
        QPoint place = over.center() - QPoint(own.width() / 2, own.height() / 2);
        if (const QScreen* screen = window->screen()) {
            const QRect room = screen->availableGeometry();
            place.setX(std::clamp(place.x(), room.left(),
                                  std::max(room.left(), room.right() + 1 - own.width())));
            place.setY(std::clamp(place.y(), room.top(),
                                  std::max(room.top(), room.bottom() + 1 - own.height())));
        }
        move(place);
    }
    show();
}

void frmCreatingListing::Timer1_Timer() {
    hide();
}

} // namespace sorvane
