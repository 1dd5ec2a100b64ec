// The short notice shown while a listing is being made.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace sorvane {

class frmCreatingListing : public QWidget {
    Q_OBJECT
public:
    explicit frmCreatingListing(QWidget* parent = nullptr);

    QLabel* labelHeading;
    QLabel* Image1;
    QLabel* imagePrintDirectory;
    QLabel* Label2;
    QLabel* Label4;
    QTimer* Timer1;

    // Shows the notice centred over the window (and on its screen), where the
    // user is looking; simply shows it without a window.
    void showCentredOver(const QWidget* window);

public slots:
    void Timer1_Timer();
};

} // namespace sorvane
