/*
 * Keeps the task list in one registry value and turns it into a vector and back. Loading falls
 * back to the built-in table when the key or a proper value cannot be read, while a stored list
 * with no tasks stays empty. Saving replaces the whole value, so the caller must pass the full
 * list in its order. Nothing is cached here: each load, and each count of the open tasks, reads
 * the registry again.
 */
#include "device/apps/TaskList.h"

#include <algorithm>
#include <iterator>

#include "platform/api/registry.h"

namespace device {

namespace {

struct ShippedTask {
    const char16_t* subject;
    bool done;
};

// Every third task is done already.
constexpr ShippedTask kTasks[] = {
    {u"Book the car in for a service", false},   {u"Buy stamps", true},
    {u"Call the dentist", false},                {u"Renew the library card", false},
    {u"Send the quarterly report", true},        {u"Water the plants", false},
    {u"Pay the electricity bill", false},        {u"Pick up the dry cleaning", true},
    {u"Plan the team outing", false},            {u"Reply to Grace about Friday", false},
    {u"Order printer paper", true},              {u"Back up the laptop", false},
    {u"Return the borrowed ladder", false},      {u"Write thank-you cards", true},
    {u"Check the tyre pressure", false},         {u"Update the budget sheet", false},
    {u"Buy a birthday present for Leo", true},   {u"Clean the gutters", false},
    {u"Cancel the magazine subscription", false}, {u"Prepare slides for Monday", true},
    {u"Fix the squeaky door", false},            {u"Sort the holiday photos", false},
    {u"Renew the passport", true},               {u"Read chapter four", false},
    {u"Bake bread for the weekend", false},      {u"Sign up for the 10 km run", true},
    {u"Clear out the garage", false},            {u"File the receipts", false},
    {u"Repot the lemon tree", true},             {u"Call Mum", false},
};

// HKCU\Software\Tasks, "Items": one string per task, in order, "1" for a
// task done or "0", then its subject.
constexpr const char16_t* kKey = u"Software\\Tasks";
constexpr const char16_t* kItems = u"Items";

std::vector<DeviceTask> shipped_tasks() {
    std::vector<DeviceTask> tasks;
    for (const ShippedTask& t : kTasks) tasks.push_back(DeviceTask{t.subject, t.done});
    return tasks;
}

}  // namespace

// Three ways lead to the shipped tasks: no key, a value of the wrong type or an odd byte count, or
// a failed read. Nothing is written then, so they become stored tasks only with the first
// save_tasks.
std::vector<DeviceTask> load_tasks() {
    ce::HKEY key = nullptr;
    if (ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, kKey, 0, ce::KEY_READ, &key) != ce::ERROR_SUCCESS) return shipped_tasks();
    ce::DWORD type = 0, size = 0;
    std::u16string data;
    // The first query passes no buffer and only learns the type and the size in bytes. An odd size
    // cannot be whole UTF-16 units.
    bool read = ce::RegQueryValueEx(key, kItems, nullptr, &type, nullptr, &size) == ce::ERROR_SUCCESS &&
                type == ce::REG_MULTI_SZ && size % 2 == 0;
    if (read) {
        data.resize(size / 2);
        read = ce::RegQueryValueEx(key, kItems, nullptr, &type, reinterpret_cast<ce::BYTE*>(data.data()), &size) ==
               ce::ERROR_SUCCESS;
    }
    ce::RegCloseKey(key);
    if (!read) return shipped_tasks();
    std::vector<DeviceTask> tasks;
    for (std::size_t at = 0; at < data.size();) {
        // Without a closing zero, find gives npos, which min turns into the end of the data, so an
        // unterminated last string still counts. "1Buy milk" at 0 ends at 9: it is done, its
        // subject is "Buy milk", and the next string starts at 10.
        const std::size_t end = std::min(data.find(u'\0', at), data.size());
        const std::u16string_view line(data.data() + at, end - at);
        // A string that is not a task (the list's closing empty string
        // among them) is passed over.
        if (line.size() >= 1 && (line[0] == u'0' || line[0] == u'1'))
            tasks.push_back(DeviceTask{std::u16string(line.substr(1)), line[0] == u'1'});
        at = end + 1;
    }
    return tasks;
}

bool save_tasks(const std::vector<DeviceTask>& tasks) {
    std::u16string data;
    for (const DeviceTask& t : tasks) {
        // The mark also keeps the string from being empty. A task without a subject is stored as
        // "0" and so does not look like the end of the list.
        data += t.done ? u'1' : u'0';
        // A subject is one string: a zero inside it would end it early.
        for (char16_t c : t.subject) data += c == 0 ? u' ' : c;
        data += u'\0';
    }
    // A second zero in a row closes a REG_MULTI_SZ. An empty list is stored as this zero alone,
    // which load_tasks reads back as no tasks.
    data += u'\0';
    ce::HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise, so the first save needs no preparation.
    if (ce::RegCreateKeyEx(ce::HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) != ce::ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes every terminating zero.
    const bool saved = ce::RegSetValueEx(key, kItems, 0, ce::REG_MULTI_SZ, reinterpret_cast<const ce::BYTE*>(data.data()),
                                         static_cast<ce::DWORD>(data.size() * 2)) == ce::ERROR_SUCCESS;
    ce::RegCloseKey(key);
    return saved;
}

int active_task_count() {
    const std::vector<DeviceTask> tasks = load_tasks();
    return static_cast<int>(std::count_if(tasks.begin(), tasks.end(), [](const DeviceTask& t) { return !t.done; }));
}

}  // namespace device
