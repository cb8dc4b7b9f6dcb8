// The file browser: a folder tree from "\" that lists program files; OK
// takes the selected file, a folder (or a name too long for the settings)
// leaves the browser open with a message.
#pragma once

#include <string>

#include "options/appearance/SkinDialog.h"
#include "options/lists/FileTreeCtrl.h"

namespace zemrick {

class CFileBrowseDlg : public CSkinDialog {
public:
    explicit CFileBrowseDlg(ce::HWND owner);

    // After OK: the full path of the chosen file, e.g. \Windows\calc.exe.
    const std::u16string& Path() const { return path_; }
    CFileTreeCtrl& Tree() { return tree_; }

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    // Closes with OK only when the selection is a file whose name fits a
    // settings line; otherwise says why not.
    void OnOK() override;
    void ChooseImageIds() override;
    void OnSettingChange(ce::WPARAM flag) override;

private:
    void LayOut();
    void OnSelectionChanged();
    void OnMenuCancel();

    std::u16string path_;
    CFileTreeCtrl tree_;
};

}  // namespace zemrick
