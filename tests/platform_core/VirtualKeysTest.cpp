/*
 * Checks that VkKeyScan finds the key and shift state that type a character on a US layout, and
 * gives an empty stroke when no key does.
 */
#include <gtest/gtest.h>

#include "platform/core/VirtualKeys.h"

TEST(VirtualKeys, UsLayoutKeyScanFindsTheKeyThatTypesACharacter) {
  EXPECT_EQ(VkKeyScan(u'['), (TKeyStroke{vkOem4, 0}));
  EXPECT_EQ(VkKeyScan(u'{'), (TKeyStroke{vkOem4, ssShift}));
  EXPECT_EQ(VkKeyScan(u'a'), (TKeyStroke{'A', 0}));
  EXPECT_EQ(VkKeyScan(u'A'), (TKeyStroke{'A', ssShift}));
  EXPECT_EQ(VkKeyScan(u'%'), (TKeyStroke{'5', ssShift}));
  EXPECT_EQ(VkKeyScan(u'\u00E9'), TKeyStroke{}) << "no key of a US layout types e acute";
}
