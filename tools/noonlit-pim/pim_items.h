// tools/noonlit-pim/pim_items.h: filling, saving and listing items through the object model, and
// the categories of "\Categories Database".
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/outlook/pimstore.h"
#include "tools/noonlit-pim/pim_args.h"
#include "tools/noonlit-pim/pim_output.h"

// Writes the options into the item (an appointment, task or contact) and saves it: the oid, or 0
// with the reason in problem ("저장..." when the store refused the save).
LONG ApplyAndSave(IDispatch* item, const PimArgs& args, std::string& problem);
bool DeleteItem(IDispatch* item);
// Changes or deletes the occurrence on DAY of the recurring appointment OID.
bool ChangeOccurrence(IPOutlookApp* app, LONG oid, DATE day, const PimArgs& args, std::string& problem);
bool ListFolder(IPOutlookApp* app, int folder, ListOutput& out);
// The category's bit (made with the next free bit when new); nullopt when the store fails.
std::optional<int> AddCategory(const std::u16string& name);
bool ListCategories(ListOutput& out);
// The names in "\Categories Database" (nullopt when it cannot be read), and removing every
// category not in KEPT: what a failed add made is taken away again.
std::optional<std::vector<std::u16string>> CategoryNames();
bool RemoveCategoriesNotIn(const std::vector<std::u16string>& kept);
