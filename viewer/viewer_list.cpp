/*
 * Keeps the viewer list in the combo box itself: this class stores nothing but the pointer, so
 * what the user types or selects is seen at the next call. setEntry and addEntry save the current
 * text and put it back, since the combo box may alter it. applyTypedViewer copies the state out,
 * lets the plain rule decide and carries the result back through addEntry and select.
 */
#include "viewer/viewer_list.h"

#include "viewer/viewer_rules.h"

#include <QComboBox>
#include <QString>

namespace sorvane {

ViewerList::ViewerList(QComboBox* combo) : combo_(combo) {}

std::string ViewerList::currentText() const {
    return combo_->currentText().toStdString();
}

void ViewerList::setCurrentText(const std::string& text) {
    combo_->setEditText(QString::fromStdString(text));
}

bool ViewerList::setEntry(int position, const std::string& text) {
    if (position < 0 || position >= combo_->count()) {
        return false;
    }
    // Changing the selected entry's text must not change the current text,
    // which the combo box would otherwise follow.
    const QString current = combo_->currentText();
    combo_->setItemText(position, QString::fromStdString(text));
    combo_->setEditText(current);
    return true;
}

void ViewerList::addEntry(const std::string& text) {
    const QString current = combo_->currentText();
    const int selected = combo_->currentIndex();
    combo_->addItem(QString::fromStdString(text));
    // The first entry of an empty box would otherwise become selected.
    if (combo_->currentIndex() != selected) {
        // With selected at -1 this also clears the text, so the text must be restored after it.
        combo_->setCurrentIndex(selected);
    }
    combo_->setEditText(current);
}

bool ViewerList::select(int position) {
    if (position < 0 || position >= combo_->count()) {
        return false;
    }
    combo_->setCurrentIndex(position);
    // Selecting the entry that is already selected must still replace a
    // typed text.
    combo_->setEditText(combo_->itemText(position));
    return true;
}

int ViewerList::selectedIndex() const {
    return combo_->currentIndex();
}

int ViewerList::count() const {
    return combo_->count();
}

std::string ViewerList::entry(int position) const {
    if (position < 0 || position >= combo_->count()) {
        return {};
    }
    return combo_->itemText(position).toStdString();
}

std::vector<std::string> ViewerList::entries() const {
    std::vector<std::string> all;
    all.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) {
        all.push_back(entry(i));
    }
    return all;
}

std::string ViewerList::applyTypedViewer() {
    ViewerListState state{entries(), selectedIndex(), currentText()};
    // The qualifier is needed: the member of the same name hides the free function.
    const std::string caption = sorvane::applyTypedViewer(state);
    // The rule appends one entry at most. With four entries and an unknown text it returns five
    // and selects 4, so the entry must be added first: select(4) would be refused while only
    // positions 0 to 3 exist.
    if (static_cast<int>(state.entries.size()) > count()) {
        addEntry(state.entries.back());
    }
    select(state.selected);
    return caption;
}

} // namespace sorvane
