// The viewer list, held by the viewer dialog's combo box: its entries, the
// selected entry and the current text that the listing scripts use.
#pragma once

#include <string>
#include <vector>

class QComboBox;

namespace sorvane {

class ViewerList {
public:
    // Works on the combo box; does not take it over.
    explicit ViewerList(QComboBox* combo);

    // The viewer text of the next listing: whatever the box shows, typed or
    // selected.
    std::string currentText() const;
    void setCurrentText(const std::string& text);

    // Replaces the entry's text; false (and nothing changed) for a position
    // that is not in the list.
    bool setEntry(int position, const std::string& text);
    // Appends an entry at the end; the selection and the text stay.
    void addEntry(const std::string& text);
    // Selects an entry and sets the current text to it; false (and nothing
    // changed) for a position that is not in the list.
    bool select(int position);
    // The selected position, -1 for none.
    int selectedIndex() const;
    int count() const;
    // The entry's text; empty for a position that is not in the list.
    std::string entry(int position) const;
    std::vector<std::string> entries() const;

    // The rule of the dialog's OK button (see applyTypedViewer in
    // viewer_rules.h); returns the View caption for the typed text.
    std::string applyTypedViewer();

    QComboBox* comboBox() const { return combo_; }

private:
    QComboBox* combo_;
};

} // namespace sorvane
