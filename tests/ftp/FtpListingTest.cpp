// Listing lines of several servers to entry fields.
#include <gtest/gtest.h>

#include "ftp/FtpListing.h"
