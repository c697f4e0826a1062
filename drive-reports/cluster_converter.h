// The cluster converter: a cluster number to the first logical sector of that cluster,
// or a logical sector to the cluster that holds it, for a chosen drive's FAT layout.
#pragma once

namespace drive_reports {

// The job: drive, boot sector, the Cluster/Sector question, the number and the result.
void convert_cluster_sector();

}  // namespace drive_reports
