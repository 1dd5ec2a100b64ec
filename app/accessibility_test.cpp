// What a screen reader says for every control a user reaches by Tab in the
// main window, the viewer dialog and the directory chooser: a name (the
// caption, or the label beside the control, without its access key marker)
// and the tooltip as the description, read through Qt's accessibility
// interface.
#include "app/test_window.h"
#include "chooser/choose_directory.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <map>

namespace sorvane::test {
namespace {

QString withoutAccessKey(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The controls of the window in the order Tab reaches them.
std::vector<QWidget*> tabChain(QWidget* window) {
    std::vector<QWidget*> chain;
    QWidget* widget = window;
    do {
        widget = widget->nextInFocusChain();
        if (widget != window && window->isAncestorOf(widget) && widget->isVisibleTo(window) &&
            widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && std::find(chain.begin(), chain.end(), widget) == chain.end()) {
            chain.push_back(widget);
        }
    } while (widget != window);
    return chain;
}

// The name a sighted user reads for the control: its caption, or the caption
// of the label that names it; names for controls without either.
QString visibleName(QWidget* control, const std::map<QString, QString>& named) {
    if (auto found = named.find(control->objectName()); found != named.end()) {
        return found->second;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return withoutAccessKey(button->text());
    }
    for (QLabel* label : control->window()->findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            return withoutAccessKey(label->text());
        }
    }
    return {};
}

void expectSpoken(QWidget* window, const std::map<QString, QString>& named = {}) {
    const std::vector<QWidget*> chain = tabChain(window);
    ASSERT_GT(chain.size(), 2u);
    for (QWidget* control : chain) {
        const std::string what =
            control->objectName().toStdString() + " (" + control->metaObject()->className() + ")";
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(spoken, nullptr) << what;
        const QString name = visibleName(control, named);
        EXPECT_FALSE(name.isEmpty()) << what << " has no caption or label to be named by";
        // Qt names a combo box on Linux by its text and tells its label as a
        // relation, which is what screen readers there read.
#ifdef Q_OS_UNIX
        const bool namedByRelation = qobject_cast<QComboBox*>(control) != nullptr;
#else
        const bool namedByRelation = false;
#endif
        if (!namedByRelation) {
            EXPECT_EQ(spoken->text(QAccessible::Name).toStdString(), name.toStdString()) << what;
        }
        if (namedByRelation) {
            QStringList labels;
            for (const auto& [label, relation] : spoken->relations(QAccessible::Label)) {
                labels << label->text(QAccessible::Name);
            }
            EXPECT_TRUE(labels.contains(name))
                << what << " is labelled by " << labels.join(", ").toStdString();
        }
        EXPECT_EQ(spoken->text(QAccessible::Description).toStdString(),
                  control->toolTip().toStdString())
            << what;
    }
}

class Accessibility : public WindowTest {};

TEST_F(Accessibility, TheMainWindow) {
    expectSpoken(window.get());
    // The sort boxes are named by their labels, with the tooltips of the
    // design, as the other controls are.
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(window->textName);
    EXPECT_EQ(name->text(QAccessible::Name), QStringLiteral("Name"));
    EXPECT_EQ(name->text(QAccessible::Description), QStringLiteral("Sort by file names"));
}

TEST_F(Accessibility, TheViewerDialog) {
    window->commandSpecifyViewer_Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer()));
    expectSpoken(&viewer());
}

TEST_F(Accessibility, TheDirectoryChooser) {
    window->commandBrowse_Click();
    auto* chooser = window->findChild<frmChooseDirectory*>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    expectSpoken(chooser, {{QStringLiteral("filList"), QStringLiteral("Matching files")}});
}

} // namespace
} // namespace sorvane::test
