<?xml version="1.0" encoding="UTF-8"?>
<!-- The case list as a page: one row per case. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/CASELISTS">
<html><head><meta charset="UTF-8"/><title>Case List</title></head>
<body><h1>Case List</h1>
<table><tr><th>Case name</th><th>Location</th><th>Client-matter</th><th>Comments</th></tr>
<xsl:for-each select="CASELIST/Case"><tr><td><xsl:value-of select="Casename"/></td><td><xsl:value-of select="Location"/></td><td><xsl:value-of select="Clientmatter"/></td><td><xsl:value-of select="Casecomments"/></td></tr></xsl:for-each>
</table></body></html>
</xsl:template>
</xsl:stylesheet>
