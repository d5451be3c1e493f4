// This program's tests run on synthetic passage texts.
#include "../support/passagens_sinteticas.h"

static const auto* const kPassagens =
    ::testing::AddGlobalTestEnvironment(new promessas::testing::PassagensSinteticas);
