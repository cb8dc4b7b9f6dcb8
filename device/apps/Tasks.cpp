// "\Windows\tasks.exe": Tasks. A list of tasks with check boxes (ticked when
// done); the New key adds a task at the end and selects it. Every change is
// stored at once, where the Today screen counts the tasks.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "device/apps/AppFrame.h"
#include "device/apps/AppIcon.h"
#include "device/apps/TaskList.h"
#include "device/core/Programs.h"

namespace device {
namespace {

using namespace ce;

constexpr const char16_t* kClassName = u"Tasks";
constexpr UINT kMenuBar = 1;
constexpr WORD kNew = 1001;
constexpr int kListId = 10;

// N of a subject "New task N", the name the New key gives; 0 for any other.
int new_task_number(std::u16string_view subject) {
    constexpr std::u16string_view kPrefix = u"New task ";
    if (!subject.starts_with(kPrefix) || subject.size() == kPrefix.size()) return 0;
    int n = 0;
    for (char16_t c : subject.substr(kPrefix.size())) {
        if (c < u'0' || c > u'9' || n > 100000) return 0;
        n = n * 10 + (c - u'0');
    }
    return n;
}

class TasksWindow : public AppFrame {
public:
    TasksWindow() : AppFrame(Spec{kClassName, u"Tasks", kMenuBar, true}) {}

private:
    bool create_content() override {
        list_ = CreateWindowEx(0, WC_LISTVIEW, u"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                   LVS_NOCOLUMNHEADER,
                               0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kListId)),
                               instance(), nullptr);
        if (list_ == nullptr) return false;
        SendMessage(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                    LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(u"Subject");
        column.cx = 100;
        if (SendMessage(list_, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column)) < 0) return false;
        tasks_ = load_tasks();
        for (const DeviceTask& task : tasks_) {
            if (!add(task.subject, task.done)) return false;
            // "New task N" goes on from the highest N the list holds.
            added_ = std::max(added_, new_task_number(task.subject));
        }
        return true;
    }

    bool add(const std::u16string& subject, bool ticked) {
        std::u16string text = subject;
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(SendMessage(list_, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = text.data();
        int index = static_cast<int>(SendMessage(list_, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        if (index < 0) return false;
        LVITEM state;
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
        return SendMessage(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state)) != 0;
    }

    void lay_out(const RECT& client) override {
        MoveWindow(list_, 0, 0, client.right, client.bottom, TRUE);
        RECT inside;
        GetClientRect(list_, &inside);
        SendMessage(list_, LVM_SETCOLUMNWIDTH, 0, inside.right);
    }

    bool on_command(WORD id, WORD, HWND) override {
        if (id != kNew) return false;
        std::string number = std::to_string(++added_);
        const std::u16string subject = u"New task " + std::u16string(number.begin(), number.end());
        if (!add(subject, false)) return true;
        tasks_.push_back(DeviceTask{subject, false});
        save_tasks(tasks_);
        int last = static_cast<int>(SendMessage(list_, LVM_GETITEMCOUNT, 0, 0)) - 1;
        LVITEM select;
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(&select));
        SendMessage(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(last), FALSE);
        return true;
    }

    // A tick set or cleared: the task is done or not, and stored so. The
    // ticks the list gets as it is filled agree with the stored tasks, and a
    // new task's come before it joins them: neither is stored again.
    LRESULT on_notify(const NMHDR* header) override {
        if (header->hwndFrom != list_ || header->code != LVN_ITEMCHANGED) return 0;
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        if (!(change->uChanged & LVIF_STATE) ||
            ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0)
            return 0;
        if (change->iItem < 0 || static_cast<std::size_t>(change->iItem) >= tasks_.size()) return 0;
        const bool done = (change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        DeviceTask& task = tasks_[static_cast<std::size_t>(change->iItem)];
        if (task.done == done) return 0;
        task.done = done;
        save_tasks(tasks_);
        return 0;
    }

    HWND list_ = nullptr;
    std::vector<DeviceTask> tasks_;  // what the list shows, in its order
    int added_ = 0;
};

// A clipboard with two ticked lines and an open one.
void paint_icon(AppIcon& icon) {
    icon.rect(5, 4, 27, 31, 0xFF8A5A2B);
    icon.rect(7, 7, 25, 29, 0xFFFFFFFF);
    icon.rect(11, 2, 21, 7, 0xFF9AA0A8);
    for (int row = 0; row < 3; ++row) {
        double y = 11 + row * 6;
        icon.frame(9, y, 13, y + 4, 0xFF505860);
        icon.rect(15, y + 1, 23, y + 3, 0xFF7890B0);
        if (row == 2) continue;
        icon.line(9.5, y + 1.5, 11, y + 3.5, 1.6, 0xFF20A040);
        icon.line(11, y + 3.5, 14, y - 0.5, 1.6, 0xFF20A040);
    }
}

const RESOURCE_ENTRY* resources(DWORD* count) {
    static const AppResources kResources({{kMenuBar, MENUBAR_TEMPLATE{{u"New", kNew}, {u"Menu", AppFrame::kMenuKey}}}}, paint_icon);
    return kResources.table(count);
}

int tasks_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    return run_single_instance<TasksWindow>(instance, kClassName, show);
}

const bool registered = register_builtin_program(u"\\Windows\\tasks.exe", tasks_main) &&
                        register_builtin_resources(u"\\Windows\\tasks.exe", resources);

}  // namespace
}  // namespace device
