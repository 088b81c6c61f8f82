#pragma once
// Runs a reader over an archive as a caller that started a load would: afterwards, or when the reader
// ends the load, what it reported is shown, so a test of one record can check the messages a user sees.

#include "core/KelArchive.h"

#include <type_traits>

template <class Read> decltype(auto) KelReadShowingReport(KelArchive& archive, Read&& read)
{
    KelLoadReport& report = archive.GetLoadReport();
    try {
        if constexpr (std::is_void_v<decltype(read())>) {
            read();
            KelShowLoadReport(report);
        } else {
            decltype(auto) result = read();
            KelShowLoadReport(report);
            return result;
        }
    } catch (const KelLoadError& error) {
        report.Add(error);
        KelShowLoadReport(report);
        throw;
    } catch (...) {
        KelShowLoadReport(report);
        throw;
    }
}
