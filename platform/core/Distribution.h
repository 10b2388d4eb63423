// The edition this copy was built for, read once from Distrib.ini in the program folder.
#pragma once

#include <string>

enum : int { DistributionWorld = 0, DistributionJpn = 1, DistributionCis = 2, DistributionPartner = 3 };

// The edition of this run: ReadDistributionCode() on first use, then fixed.
int DistributionCode();

// [Distribution] ID of the file (default "World"), upper-cased and tested in the order WORLD, JPN, NOVAX,
// CIS; anything else gives 0.
int ReadDistributionCode(const std::string& iniFileName);
// The same for ProgramDir() + "Distrib.ini".
int ReadDistributionCode();

// The maker's support address and web-site host for the edition.
std::string GetSupportAddress();
std::string GetWebSiteHost();
