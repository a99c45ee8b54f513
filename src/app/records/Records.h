#pragma once

// The table record layouts with their readers and writers; include this to use them.
#include "app/records/RecordCore.h"
#include "app/records/RecordLayouts.h"
