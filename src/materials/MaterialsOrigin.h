#pragma once

// Where a materials library comes from; the ordinal is stored in caches.
enum class TMaterialsOrigin {
    matorgApplication = 0,
    matorgProductor,
    matorgPIRDSaved,
    matorgUser,
    matorgProjects,
    matorgOther,
    matorgGbXml,
};
