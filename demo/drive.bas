"records/"
