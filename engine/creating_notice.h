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

public slots:
    void Timer1_Timer();
};

} // namespace sorvane
