#include "device/apps/TaskList.h"

#include <algorithm>

namespace device {

namespace {

// Every third task is done already.
constexpr DeviceTask kTasks[] = {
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

}  // namespace

std::span<const DeviceTask> device_tasks() { return kTasks; }

int active_task_count() {
    return static_cast<int>(std::count_if(std::begin(kTasks), std::end(kTasks), [](const DeviceTask& t) { return !t.done; }));
}

}  // namespace device
