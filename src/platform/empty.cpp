// Placeholder translation unit for a facility folder that has no sources yet.
